/*
 * Returns the constant 1, the first term of Mid()'s sum.
 */
#pragma once

inline int Low() {
    return 1;
}
