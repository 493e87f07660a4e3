#include "GameDefine.h"
