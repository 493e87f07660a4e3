/*
 * Returns the constant 2, the second term of Mid()'s sum.
 */
#pragma once

inline int Side() {
    return 2;
}
