#pragma once
// The encoder and decoder's option record (section "EncoderDecoder"): one
// field per key, named type prefix + key, each the LAME setting it stands
// for.  Its keys, defaults and reader are beside it
// (encoder/EncoderOptionSettings.h); before the first read every field is
// zero, false or empty.
//
// The program's record is reached through EncoderOptions(): the
// program-wide aggregate of the option records (options/ProgramOptions.h)
// holds it and the composition root hands it down
// (foundation/HandedDownRecord.h), so the encoder never sees the other
// groups.  The LAME command building and the conversions take a record as a
// parameter and never call the accessor; a batch copies the record once, at
// its start.

#include <QString>
#include <cstdint>

struct EncoderDecoderOptions {
    int32_t lngBitrate = 0;  // position 1 to 18 in the bitrate list (12 = 128 kbit/s)
    int32_t lngMode = 0;     // 0 encoder's choice, 1 to 6 "s", "j", "f", "d", "m", "a"
    bool blnSameAsInputDirectory = false;
    bool blnUse = false;
    QString strUseFolder;
    int32_t lngOptimisation = 0;  // 0 none, 1 speed, 2 quality
    bool blnIncludeCRCChecksums = false;
    bool blnCopy = false;
    bool blnCopyright = false;
    bool blnDeleteSourceFile = false;
    bool blnEnableVBR = false;
    int32_t lngMaximumVBRBitrate = 0;
    int intQuality = 0;
    bool blnDisableVBRTag = false;
    bool blnEnforceMinimumBitrate = false;
    bool blnUseABR = false;
    int intTargetBitrateForABR = 0;
    bool blnAllowBlockTypesToDiffer = false;
    bool blnDisableAllFiltering = false;
    bool blnDisableBitReservoir = false;
    bool blnDisableShortBlocks = false;
    bool blnComplyISOMPEGSpec = false;
    int32_t lngATHControl = 0;        // 0 none, 1 "--athonly", 2 "--noath", 3 "--athshort"
    int32_t lngAlgorithmQuality = 0;  // 0 none, 1 to 10 the "-q" values 0 to 9
    QString strCustomOptions;
    bool blnOnlyUseCustom = false;
    int32_t lngOutputSamplingFrequency = 0;  // 1 no resampling, 2 to 10 the output rates
    bool blnHighPassFilteringFreq = false;
    double dblHighPassFilteringFreqkHz = 0;
    bool blnWidthOfHighPassFilter = false;
    double dblWidthOfHighPassFilterkHz = 0;
    bool blnLowPassFilteringFreq = false;
    double dblLowPassFilteringFreqkHz = 0;
    bool blnWidthOfLowPassFilter = false;
    double dblWidthOfLowPassFilterkHz = 0;
};

// The program's record (see options/ProgramOptions.h on who may assign it).
EncoderDecoderOptions& EncoderOptions();
void SetEncoderOptionsRecord(EncoderDecoderOptions& record);
