#pragma once
// The encoder's option record as a new user has it: what the program's own
// reader fills in from an empty "EncoderDecoder" section, so tests and the
// encoder's benchmark start from the real defaults instead of restating them.

#include "encoder/EncoderOptionSettings.h"

// Reads the record from an empty settings store (a temporary one, for the
// call only; the store in use is left as it is).
EncoderDecoderOptions EncoderOptionDefaults();
