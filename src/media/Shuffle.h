#pragma once

#include "media/MediaList.h"
#include "util/RandomSource.h"

namespace vistrelle {

// Puts the list into random order: while items remain, draw k from 1 to the number left, move
// item k to the end of the result. For n items RandomNumber is asked n times, with the upper
// bounds n, n-1, ..., 1. Always drawing the lower bound keeps the order; the upper, reverses it.
void RandomizeCollection(MediaList& SCol, RandomSource& random);

} // namespace vistrelle
