#include "picture/load_picture.h"
