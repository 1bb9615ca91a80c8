#include "rules/geometry.h"
