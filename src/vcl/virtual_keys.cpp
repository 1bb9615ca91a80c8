#include "vcl/virtual_keys.h"
