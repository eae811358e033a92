#pragma once
// The time texts of a scanned file's details (ConvertTimeToString's),
// produced quickly from the times of the statx the scan already made of the
// open file: a scan formats three times per file, and the locale's formatter
// would cost more than reading the file.

#include "foundation/FileDetails.h"

#include <QHash>
#include <array>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>

// Gives exactly the texts of ConvertTimeToString.  Dates are kept per day;
// times are put together from the locale's time format when that format is
// made of plain hour, minute, second and AM/PM fields (checked against the
// locale at construction), else formatted by the locale.  The local day last
// converted is kept with its bounds, so times within it (a file's times
// mostly are) need no conversion to local time at all.  Built for one run:
// a change of locale or time zone afterwards is not seen.
class FileTimeText {
public:
    FileTimeText();
    // The text of `seconds`, valid until the next call.
    QStringView view(int64_t seconds);

private:
    struct Field {
        enum Kind : uint8_t { Literal, Hour24, Hour12, Minute, Second, AmPm };
        Kind kind = Literal;
        bool twoDigits = false;
        QString literal;  // Literal: the text; AmPm: unused
    };
    bool parseTimeFormat(const QString& format);
    QString timeText(int hour, int minute, int second) const;
    // Writes the time at `out` and returns the end; the buffer must hold
    // the longest date, a blank and the longest time.
    char16_t* writeTime(char16_t* out, int hour, int minute, int second) const;

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QList<Field> m_fields;
    bool m_plainTime = false;
    qsizetype m_longestTime = 0;  // characters of the longest time text
    QString m_amUpper, m_pmUpper;
    mutable std::array<char16_t, 512> m_buffer;
    QHash<int64_t, QString> m_dates;  // key: year * 400 + day of the year
    // The local day last converted, when its 86,400 seconds all have the
    // same offset from UTC: [m_dayStart, m_dayStart + 86400), its date text.
    int64_t m_dayStart = INT64_MIN;
    QString m_dayText;
    int64_t m_lastSeconds = INT64_MIN;
    std::u16string m_lastText;
};
