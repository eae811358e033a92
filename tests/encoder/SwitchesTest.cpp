// The switch string and the argument vector built from encoder option
// records, the value checks before LAME runs, and the custom-option splitter.

#include "encoder/LameSwitches.h"
#include "foundation/Errors.h"
#include "support/EncoderDefaults.h"

#include <QLocale>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The same options are checked as a switch string and as an argument list. encodeArgs joins the
// arguments with '|', and "" stands for no arguments.
struct SwitchCase {
    const char* name;
    std::function<void(EncoderDecoderOptions&)> set;
    const char* switches;    // the switch string
    const char* encodeArgs;  // the encode arguments joined by "|"
};

// Starts from the defaults, so a case states only what differs.
EncoderDecoderOptions With(const std::function<void(EncoderDecoderOptions&)>& set) {
    EncoderDecoderOptions o = EncoderOptionDefaults();
    set(o);
    return o;
}

}  // namespace

// The index tables can be read off the cases. Bitrate 1 gives 8, 12 gives 128, 15 gives 192 and 18
// gives 320. The switch string has a space before each switch and after the last built one, with
// the custom text added raw at the end.
TEST(LameSwitches, EveryModeAndOptionMixInOrder) {
    const SwitchCase cases[] = {
        {"defaults (VBR)", [](auto&) {}, " -b 128 -V 4 -B 128 ", "-b|128|-V|4|-B|128"},
        {"CBR 192",
         [](auto& o) {
             o.blnEnableVBR = false;
             // Index 15 gives "-b 192", and with VBR off no "-V" or "-B" follows.
             o.lngBitrate = 15;
         },
         " -b 192 ", "-b|192"},
        {"CBR ignores the VBR group",
         [](auto& o) {
             // With VBR off, the ABR, tag, minimum and maximum settings add nothing.
             o.blnEnableVBR = false;
             o.blnUseABR = true;
             o.blnDisableVBRTag = true;
             o.blnEnforceMinimumBitrate = true;
             o.lngMaximumVBRBitrate = 18;
         },
         " -b 128 ", "-b|128"},
        {"ABR with tag and minimum flags",
         [](auto& o) {
             // ABR replaces "-V" with "--abr 200". "-B" then takes the maximum index, and "-t" and
             // "-F" come after it.
             o.blnUseABR = true;
             o.intTargetBitrateForABR = 200;
             o.blnDisableVBRTag = true;
             o.blnEnforceMinimumBitrate = true;
             o.lngMaximumVBRBitrate = 18;
         },
         " -b 128 --abr 200 -B 320 -t -F ", "-b|128|--abr|200|-B|320|-t|-F"},
        {"VBR quality 0 and bitrate ends of the list",
         [](auto& o) {
             o.intQuality = 0;
             o.lngBitrate = 1;
             // Quality 0 stays "-V 0", and maximum index 18 gives "-B 320".
             o.lngMaximumVBRBitrate = 18;
         },
         " -b 8 -V 0 -B 320 ", "-b|8|-V|0|-B|320"},
        {"every flag, mode, optimisation, ATH, quality, resample",
         [](auto& o) {
             o.blnEnableVBR = false;
             // Mode 6 gives "-m a", optimisation 2 gives "-h", ATH 3 gives "--athshort", algorithm
             // quality 10 gives "-q 9" and sampling index 9 gives "--resample 44.1". Set together,
             // they show the order every switch is written in.
             o.lngMode = 6;
             o.lngOptimisation = 2;
             o.blnIncludeCRCChecksums = true;
             o.blnCopy = true;
             o.blnCopyright = true;
             o.blnAllowBlockTypesToDiffer = true;
             o.blnDisableAllFiltering = true;
             o.blnDisableBitReservoir = true;
             o.blnDisableShortBlocks = true;
             o.blnComplyISOMPEGSpec = true;
             o.lngATHControl = 3;
             o.lngAlgorithmQuality = 10;
             o.lngOutputSamplingFrequency = 9;
         },
         " -b 128 -m a -h -p -o -c -d -k --nores --noshort --strictly-enforce-ISO --athshort -q 9 --resample 44.1 ",
         "-b|128|-m|a|-h|-p|-o|-c|-d|-k|--nores|--noshort|--strictly-enforce-ISO|--athshort|-q|9|--resample|44.1"},
        {"stereo, speed, ATH only, quality 0, 8 kHz",
         [](auto& o) {
             o.blnEnableVBR = false;
             // Mode 1 gives "-m s", optimisation 1 gives "-f", ATH 1 gives "--athonly", quality 1
             // gives "-q 0" and sampling index 2 gives "8". Algorithm quality n is written as n -
             // 1.
             o.lngMode = 1;
             o.lngOptimisation = 1;
             o.lngATHControl = 1;
             o.lngAlgorithmQuality = 1;
             o.lngOutputSamplingFrequency = 2;
         },
         " -b 128 -m s -f --athonly -q 0 --resample 8 ", "-b|128|-m|s|-f|--athonly|-q|0|--resample|8"},
        {"filters with widths",
         [](auto& o) {
             o.blnEnableVBR = false;
             o.blnHighPassFilteringFreq = true;
             // 0.001 and 50000 kHz are the ends the value check accepts. They are written as
             // given, with no exponent or trailing zeros.
             o.dblHighPassFilteringFreqkHz = 0.001;
             o.blnWidthOfHighPassFilter = true;
             o.dblWidthOfHighPassFilterkHz = 0.5;
             o.blnLowPassFilteringFreq = true;
             o.dblLowPassFilteringFreqkHz = 50000;
             o.blnWidthOfLowPassFilter = true;
             o.dblWidthOfLowPassFilterkHz = 2.25;
         },
         " -b 128 --highpass 0.001 --highpass-width 0.5 --lowpass 50000 --lowpass-width 2.25 ",
         "-b|128|--highpass|0.001|--highpass-width|0.5|--lowpass|50000|--lowpass-width|2.25"},
        {"a width without its filter writes nothing",
         [](auto& o) {
             o.blnEnableVBR = false;
             // A width is written only after its own filter, so with both filters off the widths
             // vanish.
             o.blnWidthOfHighPassFilter = true;
             o.dblWidthOfHighPassFilterkHz = 3;
             o.blnWidthOfLowPassFilter = true;
             o.dblWidthOfLowPassFilterkHz = 3;
         },
         " -b 128 ", "-b|128"},
        {"custom options last, split into words",
         [](auto& o) {
             o.blnEnableVBR = false;
             // The switch string keeps the quotes as typed, while the argument list gets the words
             // split and unquoted.
             o.strCustomOptions = QStringLiteral("--tt \"My Song\" --ta 'A B'");
         },
         " -b 128 --tt \"My Song\" --ta 'A B'", "-b|128|--tt|My Song|--ta|A B"},
        {"only custom options",
         [](auto& o) {
             // Only-custom writes no "-b" or any other built switch, just the custom text after
             // one leading space.
             o.blnOnlyUseCustom = true;
             o.strCustomOptions = QStringLiteral("-b 64 -h");
         },
         " -b 64 -h", "-b|64|-h"},
        {"only custom options, none given",
         [](auto& o) {
             o.blnOnlyUseCustom = true;
             // Bitrate index 99 is outside the list, yet nothing is built from it, so the switch
             // string is a single space and the argument list is empty.
             o.lngBitrate = 99;
         },
         " ", ""},
        {"an empty ABR target is clamped to 4",
         [](auto& o) {
             o.blnUseABR = true;
             // The ABR target is clamped to the range 4 to 310: 0 gives 4 here and 999 gives 310
             // below. "-B 128" comes from the default maximum index 12.
             o.intTargetBitrateForABR = 0;
         },
         " -b 128 --abr 4 -B 128 ", "-b|128|--abr|4|-B|128"},
        {"an ABR target above 310 is clamped",
         [](auto& o) {
             o.blnUseABR = true;
             o.intTargetBitrateForABR = 999;
         },
         " -b 128 --abr 310 -B 128 ", "-b|128|--abr|310|-B|128"},
        {"a VBR quality above 9 is clamped", [](auto& o) { o.intQuality = 12; }, " -b 128 -V 9 -B 128 ",
         "-b|128|-V|9|-B|128"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EncoderDecoderOptions o = With(c.set);
        EXPECT_EQ(BuildLameSwitchString(o), QString::fromUtf8(c.switches));
        // SkipEmptyParts turns "" into an empty list to match the only-custom case with no text.
        const QStringList expected = QString::fromUtf8(c.encodeArgs).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        EXPECT_EQ(BuildLameArguments(o, false), expected);
    }
}

TEST(LameSwitches, DecodingTakesOnlyTheCustomOptions) {
    // With --decode, "-t" would mean "no WAV header": neither it nor any other
    // encoding switch may reach a decode.
    EncoderDecoderOptions o = EncoderOptionDefaults();
    // Each of these settings would add a switch to an encode. A decode takes none of them.
    o.blnDisableVBRTag = true;
    o.lngMode = 5;
    o.blnLowPassFilteringFreq = true;
    o.lngOutputSamplingFrequency = 4;
    EXPECT_EQ(BuildLameArguments(o, true), QStringList());
    o.strCustomOptions = QStringLiteral("--scale 2");
    EXPECT_EQ(BuildLameArguments(o, true), (QStringList{"--scale", "2"}));
    // The switch string still carries "-t", so decodes are kept free of it only in
    // BuildLameArguments.
    EXPECT_TRUE(BuildLameSwitchString(o).contains(QStringLiteral(" -t")));
}

TEST(LameSwitches, NumbersUseAPointWhateverTheLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale's result may point to storage that the next call overwrites, so it is copied into
    // savedC before the locale is changed.
    const char* previousC = std::setlocale(LC_NUMERIC, nullptr);
    const std::string savedC = previousC ? previousC : "C";
    // If de_DE.UTF-8 is not installed, this call fails and the C locale stays as it was. The Qt
    // default is German either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    o.blnHighPassFilteringFreq = true;
    o.dblHighPassFilteringFreqkHz = 0.125;
    o.blnLowPassFilteringFreq = true;
    o.dblLowPassFilteringFreqkHz = 16.5;
    o.lngOutputSamplingFrequency = 6;
    // Built while both locales use a comma for decimals. Both locales are put back before the
    // check, so a failure leaves no German locale behind for later tests.
    const QString switches = BuildLameSwitchString(o);
    std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(previous);
    // Sampling index 6 gives 22.05, and "--resample" is written before the filters.
    EXPECT_EQ(switches, QStringLiteral(" -b 128 --resample 22.05 --highpass 0.125 --lowpass 16.5 "));
}

TEST(LameSwitches, DecimalTextIsShortAndNeverAnExponent) {
    const std::pair<double, const char*> cases[] = {
        {0.001, "0.001"}, {50000, "50000"},     {44.1, "44.1"},
        {0, "0"},         {0.00001, "0.00001"}, {1e21, "1000000000000000000000"},
    };
    // 0.00001 must not come out as 1e-05, and 1e21 is written with all of its digits.
    for (const auto& [value, expected] : cases) EXPECT_EQ(DecimalText(value), QString::fromUtf8(expected)) << value;
}

TEST(LameSwitches, ValuesNoDialogCouldStoreAreRefusedBeforeAnythingIsBuilt) {
    struct Case {
        std::function<void(EncoderDecoderOptions&)> set;
        const char* refused;  // nullptr: accepted
    };
    // CheckSwitchValues returns the name of the field it refuses, or nothing. Read from the cases:
    // bitrate 1 to 18, mode up to 6, optimisation from 0, ATH up to 3, algorithm quality up to 10,
    // sampling 1 to 10, filter frequencies 0.001 to 50000 when checked, and widths from 0. The
    // maximum VBR bitrate is checked only with VBR on, and only-custom skips every check.
    const Case cases[] = {
        {[](auto&) {}, nullptr},
        {[](auto& o) { o.lngBitrate = 0; }, "Bitrate"},
        {[](auto& o) { o.lngBitrate = 19; }, "Bitrate"},
        {[](auto& o) { o.lngMode = 7; }, "Mode"},
        {[](auto& o) { o.lngOptimisation = -1; }, "Optimisation"},
        {[](auto& o) { o.lngMaximumVBRBitrate = 40; }, "MaximumVBRBitrate"},
        {[](auto& o) {
             o.blnEnableVBR = false;
             o.lngMaximumVBRBitrate = 40;
         },
         nullptr},
        {[](auto& o) { o.lngATHControl = 4; }, "ATHControl"},
        {[](auto& o) { o.lngAlgorithmQuality = 11; }, "AlgorithmQuality"},
        {[](auto& o) { o.lngOutputSamplingFrequency = 0; }, "OutputSamplingFrequency"},
        {[](auto& o) { o.lngOutputSamplingFrequency = 11; }, "OutputSamplingFrequency"},
        {[](auto& o) {
             o.blnHighPassFilteringFreq = true;
             o.dblHighPassFilteringFreqkHz = 0;
         },
         "HighPassFilteringFreqkHz"},
        {[](auto& o) {
             o.blnHighPassFilteringFreq = false;
             o.dblHighPassFilteringFreqkHz = 0;
         },
         nullptr},
        {[](auto& o) {
             o.blnLowPassFilteringFreq = true;
             o.dblLowPassFilteringFreqkHz = 50000.5;
         },
         "LowPassFilteringFreqkHz"},
        {[](auto& o) {
             o.blnLowPassFilteringFreq = true;
             o.dblLowPassFilteringFreqkHz = 50000;
         },
         nullptr},
        {[](auto& o) {
             o.blnLowPassFilteringFreq = true;
             o.blnWidthOfLowPassFilter = true;
             o.dblWidthOfLowPassFilterkHz = -1;
         },
         "WidthOfLowPassFilterkHz"},
        {[](auto& o) {
             o.blnHighPassFilteringFreq = true;
             o.blnWidthOfHighPassFilter = true;
             o.dblWidthOfHighPassFilterkHz = 0;
         },
         nullptr},
        {[](auto& o) {
             o.blnOnlyUseCustom = true;
             o.lngBitrate = 99;
         },
         nullptr},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The cases have no names, so the trace shows each case's position instead.
        SCOPED_TRACE(i++);
        const auto refused = CheckSwitchValues(With(c.set));
        if (c.refused) {
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(*refused, QString::fromUtf8(c.refused));
        } else {
            // gtest streams the message only when the expectation fails, which is only when
            // refused has a value, so the dereference never meets an empty optional.
            EXPECT_FALSE(refused.has_value()) << refused->toStdString();
        }
    }
    // Built regardless, a bad index raises instead of writing a malformed switch.
    try {
        // Mode 9 has no switch. The builder throws InvalidPropertyValue, and the description ends
        // with the routine's name after a '|'.
        BuildLameSwitchString(With([](auto& o) { o.lngMode = 9; }));
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidPropertyValue);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("|GetEncoderDecoderOptions")));
    }
}

TEST(LameSwitches, CustomOptionsSplitAsAShellWouldWithoutRunningOne) {
    struct Case {
        const char* text;
        std::optional<QStringList> words;
    };
    // nullopt marks text that cannot be split, which differs from the empty list that blank text
    // gives. Adjacent quoted parts join into one word ('it''s' gives its). A backslash is literal
    // inside single quotes and joins a space outside quotes. Shell operators stay plain words.
    const Case cases[] = {
        {"", QStringList{}},
        {"   ", QStringList{}},
        {"-b 64  --tt x", QStringList{"-b", "64", "--tt", "x"}},
        {"--tt \"two words\"", QStringList{"--tt", "two words"}},
        {"--tt 'it''s'", QStringList{"--tt", "its"}},
        {"--tt \"say \\\"hi\\\"\"", QStringList{"--tt", "say \"hi\""}},
        {"--tt 'a \\ b'", QStringList{"--tt", "a \\ b"}},
        {"a\\ b", QStringList{"a b"}},
        {"$(touch /tmp/x) `id` ; rm -rf * | cat > f",
         QStringList{"$(touch", "/tmp/x)", "`id`", ";", "rm", "-rf", "*", "|", "cat", ">", "f"}},
        {"\"\"", QStringList{""}},
        {"--tt \"open", std::nullopt},
        {"--tt 'open", std::nullopt},
        {"trailing\\", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitCustomOptions(QString::fromUtf8(c.text)), c.words);
    }
    EncoderDecoderOptions o = EncoderOptionDefaults();
    // An unclosed quote makes BuildLameArguments throw InvalidCall rather than pass half-split
    // text to LAME.
    o.strCustomOptions = QStringLiteral("--tt \"open");
    try {
        BuildLameArguments(o, false);
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidCall);
    }
}
