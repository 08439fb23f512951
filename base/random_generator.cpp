/*
 * One generator, built on first call and seeded with 1.
 */
#include "base/random_generator.h"

RandomGeneratorC& processRandom()
{
    static RandomGeneratorC generator;
    return generator;
}
