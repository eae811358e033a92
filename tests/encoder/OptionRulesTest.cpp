// The enabling table of the encoder options and the checks of the number boxes.

#include "encoder/OptionRules.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Folds the control list into a name-to-enabled map, so each case can look up controls by name; a
// name listed twice would keep its last state.
std::map<std::string, bool> States(const EncoderOptionConditions& c) {
    std::map<std::string, bool> m;
    for (const ControlState& s : EncoderControlStates(c)) m[s.name] = s.enabled;
    return m;
}

}  // namespace

TEST(EncoderOptionRules, EnablingFollowsTheConditions) {
    struct Case {
        const char* name;
        EncoderOptionConditions c;
        // control -> expected state (only the ones this case is about)
        std::map<std::string, bool> expect;
    };
    EncoderOptionConditions base;
    // Copies the defaults and lets the lambda change only the copy, so every case starts from base
    // and no case leaks into another.
    auto with = [&](auto f) {
        EncoderOptionConditions c = base;
        f(c);
        return c;
    };
    const Case cases[] = {
        {"defaults: VBR quality on, ABR target off, filters off, own folder off",
         base,
         {{"SliderBitrate0", true},
          {"CheckEnableVBR", true},
          {"SliderBitrate1", true},
          {"TextQuality", true},
          {"UpDownQuality", true},
          {"TextTargetBitrateForABR", false},
          {"CheckHighPassFreq", true},
          {"TextHighPassFreq", false},
          {"CheckHighPassWidth", false},
          {"TextHighPassWidth", false},
          {"TextUse", false},
          {"BtnBrowse", false}}},
        {"custom only greys every switch control, the VBR box included",
         with([](auto& c) {
             // Filters and own folder are ticked as well, so the case shows custom-only greys the
             // filter controls while TextUse and BtnBrowse still follow useFolder.
             c.onlyUseCustom = true;
             c.highPassFreq = c.highPassWidth = true;
             c.useFolder = true;
         }),
         {{"SliderBitrate0", false},
          {"ComboMode", false},
          {"CheckEnableVBR", false},
          {"TextQuality", false},
          {"ComboOutputSamplingFrequency", false},
          {"TextHighPassWidth", false},
          {"CheckLowPassFreq", false},
          {"TextUse", true},
          {"BtnBrowse", true}}},
        {"ABR: the target instead of the quality",
         with([](auto& c) { c.useABR = true; }),
         {{"TextQuality", false},
          {"LabelQuality", false},
          {"TextTargetBitrateForABR", true},
          {"UpDownTargetBitrateForABR", true}}},
        {"VBR off: quality and target grey whatever ABR holds",
         with([](auto& c) {
             // ABR is set too, so the expectations show that VBR off wins over it.
             c.enableVBR = false;
             c.useABR = true;
         }),
         {{"TextQuality", false},
          {"TextTargetBitrateForABR", false},
          {"CheckUseABR", false},
          {"SliderBitrate1", false},
          {"SliderBitrate0", true}}},
        {"a width box checked under an unchecked filter stays grey",
         with([](auto& c) { c.highPassWidth = c.lowPassWidth = true; }),
         {{"CheckHighPassWidth", false}, {"TextHighPassWidth", false}, {"TextLowPassWidth", false}}},
        {"a checked filter enables its width text only with its width box",
         with([](auto& c) {
             // Only the low-pass side gets its width box, so one case checks both a grey and an
             // enabled width text under checked filters.
             c.highPassFreq = true;
             c.lowPassFreq = c.lowPassWidth = true;
         }),
         {{"TextHighPassFreq", true},
          {"CheckHighPassWidth", true},
          {"TextHighPassWidth", false},
          {"TextLowPassWidth", true}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto states = States(k.c);
        for (const auto& [control, enabled] : k.expect) {
            // Asserts rather than expects, so a control name missing from the list stops this case
            // instead of failing a second time on at().
            ASSERT_TRUE(states.count(control)) << control;
            EXPECT_EQ(states.at(control), enabled) << control;
        }
    }
    // Unticking custom-only gives back exactly what the other boxes imply.
    EncoderOptionConditions c = base;
    c.useABR = true;
    // c ends with the same fields as before, so the whole maps must match: the states are a
    // function of the final conditions, not of the order they were set in.
    const auto before = States(c);
    c.onlyUseCustom = true;
    c.onlyUseCustom = false;
    EXPECT_EQ(States(c), before);
}

TEST(EncoderOptionRules, NumberBoxesOnLeaving) {
    // Input text paired with the text left on leaving: values clamp into 4..310, so "3" gives "4",
    // "999" gives "310", and empty gives "4".
    const std::pair<const char*, const char*> abr[] = {{"3", "4"},   {"", "4"},  {"999", "310"},
                                                       {"50", "50"}, {"4", "4"}, {"310", "310"}};
    for (const auto& [in, out] : abr)
        EXPECT_EQ(ABRTargetOnLeaving(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    // Accepted range here is 0.001 to 50000 inclusive; "0.0009" and "50000.5" fall just outside,
    // and "." has no number.
    const std::pair<const char*, bool> freq[] = {{"0", false},       {"", false},      {".", false},
                                                 {"0.001", true},    {"44.1", true},   {"50000", true},
                                                 {"50000.5", false}, {"0.0009", false}};
    // The default locale is process-wide, so it is saved here and put back after the checks.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // "," would be the point there
    for (const auto& [in, ok] : freq) EXPECT_EQ(FilterFrequencyAccepted(QString::fromUtf8(in)), ok) << in;
    // A point parsed under a comma locale shows the boxes read numbers independently of the
    // default locale.
    EXPECT_DOUBLE_EQ(BoxValue(QStringLiteral("44.1")), 44.1);
    QLocale::setDefault(previous);

    // Empty quality is stored as "4", while "0" is kept, so zero is not taken for empty.
    EXPECT_EQ(QualityOnStoring(QString()), QStringLiteral("4"));
    EXPECT_EQ(QualityOnStoring(QStringLiteral("0")), QStringLiteral("0"));
}
