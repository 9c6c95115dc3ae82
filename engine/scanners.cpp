#include "scanners.h"
