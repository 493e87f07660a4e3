/*
 * Declares Mid and hands engine/low/Low.h on to each file that includes it.
 */
#pragma once
#include "engine/low/Low.h"

int Mid();
