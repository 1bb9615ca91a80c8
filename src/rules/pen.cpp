#include "rules/pen.h"
