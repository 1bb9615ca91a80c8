#include "rules/stepping.h"
