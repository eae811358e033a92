/*
 * Formats file times as the locale's short date, a space, then the time with seconds. The
 * constructor parses the time format into fields for a fast writer. It keeps that writer only if
 * it matches the locale on sample times. view caches the last result and the date texts per day.
 * It also caches one local day whose UTC offset stays fixed, so times inside that day skip
 * localtime_r. The returned view points into m_lastText and holds only until the next call.
 */
#include "scanning/engine/FileTimeText.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <ctime>

namespace {
// Values are taken to be below 100: 7 gives "07" with twoDigits and "7" without, while 23 gives
// "23" either way.
char16_t* PutNumber(char16_t* out, int value, bool twoDigits) {
    if (twoDigits || value >= 10) *out++ = char16_t(u'0' + value / 10);
    *out++ = char16_t(u'0' + value % 10);
    return out;
}
}  // namespace

FileTimeText::FileTimeText() : m_locale() {
    m_dateFormat = ShortDateFormat(m_locale);
    m_timeFormat = TimeFormatWithSeconds(m_locale);
    m_amUpper = m_locale.amText().toUpper();
    m_pmUpper = m_locale.pmText().toUpper();
    // A format the parser cannot reproduce leaves m_plainTime false, so every time goes through
    // the locale.
    m_plainTime = parseTimeFormat(m_timeFormat);
    if (m_plainTime) {
        // The longest possible output is summed here: "hh:mm:ss AP" with "AM"/"PM" gives
        // 2+1+2+1+2+1+2 = 11 characters.
        for (const Field& f : m_fields)
            m_longestTime += f.kind == Field::Literal ? f.literal.size()
                             : f.kind == Field::AmPm  ? std::max(m_amUpper.size(), m_pmUpper.size())
                                                      : 2;
        // Trust the fast path only where it agrees with the locale.
        static constexpr int samples[][3] = {{0, 0, 0},    {1, 2, 3},  {9, 59, 7},   {11, 5, 30}, {12, 0, 0},
                                             {12, 34, 56}, {13, 5, 9}, {20, 10, 45}, {23, 59, 59}};
        for (const auto& s : samples) {
            // Any mismatch disables the fast path for the object's lifetime. The samples cover
            // midnight, noon, single digits and the 12-hour wrap.
            if (timeText(s[0], s[1], s[2]) != m_locale.toString(QTime(s[0], s[1], s[2]), m_timeFormat)) {
                m_plainTime = false;
                break;
            }
        }
    }
}

bool FileTimeText::parseTimeFormat(const QString& format) {
    m_fields.clear();
    qsizetype i = 0;
    auto literal = [&](QChar c) {
        if (m_fields.isEmpty() || m_fields.back().kind != Field::Literal) m_fields.push_back(Field{});
        m_fields.back().literal += c;
    };
    while (i < format.size()) {
        const QChar c = format[i];
        // run counts repeats of the same character, so "HH" gives 2.
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        Field field;
        switch (c.unicode()) {
        case 'H':
        case 'h':
        case 'm':
        case 's':
            // "hhh" and longer runs are rejected.
            if (run > 2) return false;
            field.kind = c == QLatin1Char('H')   ? Field::Hour24
                         : c == QLatin1Char('h') ? Field::Hour12
                         : c == QLatin1Char('m') ? Field::Minute
                                                 : Field::Second;
            field.twoDigits = run == 2;
            m_fields.push_back(field);
            i += run;
            continue;
        case 'A':
            // "AP" or "A": the locale's AM/PM text in upper case.
            if (run != 1) return false;
            field.kind = Field::AmPm;
            m_fields.push_back(field);
            // "AP" consumes two characters and "A" one; "AA" has already failed the run check.
            i += (i + 1 < format.size() && format[i + 1] == QLatin1Char('P')) ? 2 : 1;
            continue;
        default:
            // Quotes, lower-case or mixed AM/PM forms and any other letter
            // (a field this formatter does not know) go to the locale.
            if (c.isLetter() || c == QLatin1Char('\'')) return false;
            // Separators such as ":" and " " merge into one Literal field with any literal just
            // before them.
            for (qsizetype k = 0; k < run; ++k) literal(c);
            i += run;
            continue;
        }
    }
    return true;
}

QString FileTimeText::timeText(int hour, int minute, int second) const {
    // An empty result never equals the locale's text, so a buffer too small for the format turns
    // the fast path off in the constructor.
    if (m_longestTime > qsizetype(m_buffer.size())) return QString();
    return QString::fromUtf16(m_buffer.data(), writeTime(m_buffer.data(), hour, minute, second) - m_buffer.data());
}

// There is no bounds check; callers first make sure m_longestTime fits m_buffer.
char16_t* FileTimeText::writeTime(char16_t* out, int hour, int minute, int second) const {
    for (const Field& f : m_fields) {
        switch (f.kind) {
        case Field::Literal:
            std::memcpy(out, f.literal.utf16(), size_t(f.literal.size()) * sizeof(char16_t));
            out += f.literal.size();
            break;
        case Field::Hour24: out = PutNumber(out, hour, f.twoDigits); break;
        // Hour 0 gives 12, 12 stays 12, and 13 gives 1.
        case Field::Hour12: out = PutNumber(out, hour % 12 == 0 ? 12 : hour % 12, f.twoDigits); break;
        case Field::Minute: out = PutNumber(out, minute, f.twoDigits); break;
        case Field::Second: out = PutNumber(out, second, f.twoDigits); break;
        case Field::AmPm: {
            const QString& text = hour < 12 ? m_amUpper : m_pmUpper;
            std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
            out += text.size();
            break;
        }
        }
    }
    return out;
}

namespace {
// Whether `seconds` is local midnight of the day `day` describes, and the
// whole day after it keeps the same offset from UTC (no change of clocks and
// no leap second within it): then every time of the day is its start plus
// the hours, minutes and seconds.
bool WholeDay(int64_t start, const struct tm& day) {
    struct tm first, last;
    // The last second of the day is start + 86399; both ends must fall on the same local day at
    // 00:00:00 and 23:59:59 with equal tm_gmtoff.
    const time_t a = static_cast<time_t>(start), b = static_cast<time_t>(start + 86399);
    if (::localtime_r(&a, &first) == nullptr || ::localtime_r(&b, &last) == nullptr) return false;
    return first.tm_year == day.tm_year && first.tm_yday == day.tm_yday && first.tm_hour == 0 && first.tm_min == 0 &&
           first.tm_sec == 0 && last.tm_year == day.tm_year && last.tm_yday == day.tm_yday && last.tm_hour == 23 &&
           last.tm_min == 59 && last.tm_sec == 59 && first.tm_gmtoff == last.tm_gmtoff;
}
}  // namespace

QStringView FileTimeText::view(int64_t seconds) {
    // Created, modified and accessed times are often equal, so a repeat returns the cached text
    // without work.
    if (seconds == m_lastSeconds) return m_lastText;
    int hour, minute, second;
    const QString* day;
    if (seconds >= m_dayStart && seconds < m_dayStart + 86400) {
        // With m_dayStart at local midnight, seconds = m_dayStart + 45296 gives 12:34:56.
        const int64_t s = seconds - m_dayStart;
        hour = int(s / 3600);
        minute = int(s / 60 % 60);
        second = int(s % 60);
        day = &m_dayText;
    } else {
        const time_t t = static_cast<time_t>(seconds);
        struct tm local;
        if (::localtime_r(&t, &local) == nullptr) return QStringView();
        hour = local.tm_hour;
        minute = local.tm_min;
        // A leap second (tm_sec 60) is shown as 59, which QTime accepts.
        second = std::min(local.tm_sec, 59);
        // tm_yday is below 400, so each year and day pair gets its own key.
        const int64_t dayKey = int64_t(local.tm_year) * 400 + local.tm_yday;
        auto found = m_dates.constFind(dayKey);
        if (found == m_dates.constEnd()) {
            const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            if (!date.isValid()) return QStringView();
            // Clearing the cache above 4096 days keeps its memory bounded.
            if (m_dates.size() > 4096) m_dates.clear();
            found = m_dates.insert(dayKey, m_locale.toString(date, m_dateFormat));
        }
        day = &*found;
        // This is local midnight when the clock offset has not changed earlier in the day;
        // WholeDay checks that.
        const int64_t start = seconds - (int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec);
        // A day is cached only when its whole span is uniform; otherwise each time on that day
        // goes through localtime_r again.
        if (local.tm_sec < 60 && WholeDay(start, local)) {
            m_dayStart = start;
            // A copy is kept because clearing m_dates would drop the entry that found points to.
            m_dayText = *found;
            day = &m_dayText;
        }
    }
    m_lastText.assign(reinterpret_cast<const char16_t*>(day->utf16()), size_t(day->size()));
    m_lastText.push_back(u' ');
    if (m_plainTime && m_longestTime <= qsizetype(m_buffer.size())) {
        char16_t* end = writeTime(m_buffer.data(), hour, minute, second);
        m_lastText.append(m_buffer.data(), size_t(end - m_buffer.data()));
    } else {
        const QTime time(hour, minute, second);
        // An invalid time returns empty and leaves m_lastSeconds unchanged, so the next call tries
        // again.
        if (!time.isValid()) return QStringView();
        const QString text = m_locale.toString(time, m_timeFormat);
        m_lastText.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    }
    m_lastSeconds = seconds;
    return m_lastText;
}
