/*
 * Defines the logging category once, with info as its lowest enabled level.
 */
#include "selective_colour/Logging.h"

Q_LOGGING_CATEGORY(lcSelectiveColour, "fennic.selective_colour", QtInfoMsg)
