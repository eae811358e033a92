/*
 * Keeps the program's encoder record in a handed-down slot: EncoderOptions reads it,
 * SetEncoderOptionsRecord sets it.
 */
#include "encoder/EncoderOptions.h"

#include "foundation/HandedDownRecord.h"

namespace {
HandedDownRecord<EncoderDecoderOptions> g_options;
}  // namespace

EncoderDecoderOptions& EncoderOptions() { return g_options.get(); }
void SetEncoderOptionsRecord(EncoderDecoderOptions& record) { g_options.set(record); }
