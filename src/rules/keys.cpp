#include "rules/keys.h"
