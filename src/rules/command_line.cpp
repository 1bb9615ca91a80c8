#include "rules/command_line.h"
