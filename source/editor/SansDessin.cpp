/*
 * Defines the shared look-and-feel object that the header declares extern.
 */
#include "SansDessin.h"

SansDessin sansDessin;
