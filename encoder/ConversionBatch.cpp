#include "encoder/ConversionBatch.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/JobHost.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"

#include <QList>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

using Places = QList<QByteArray>;

// The paths (the file system's bytes) under which `native` is the same file
// as another path: its folder with symbolic links resolved, and the file it
// leads to when it exists.
void AddPlaces(const QByteArray& native, Places& places) {
    if (native.isEmpty()) return;
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = native.left(std::max<qsizetype>(slash, 1));
    char resolved[PATH_MAX];
    places << (::realpath(folder.constData(), resolved) ? QByteArray(resolved) + native.mid(slash) : native);
    if (::realpath(native.constData(), resolved)) places << QByteArray(resolved);
}

Places PlacesOf(const BatchFile& file, ConversionMode mode, const EncoderDecoderOptions& options) {
    const ConversionPaths paths = PathsOfConversion(file.fileName, file.folder, mode, options);
    Places places;
    AddPlaces(paths.sourceBytes, places);
    AddPlaces(paths.outputBytes, places);
    return places;
}

// A file that was started, until it is finished.
struct Started {
    std::unique_ptr<LameRun> run;  // null: LAME could not be run for it
    Places places;                 // the files it reads and writes
};

class Batch {
public:
    Batch(LameConverter& converter, JobHost& job, ConversionMode mode, bool askFurther,
          const EncoderDecoderOptions& options, bool useRecycleBin)
        : m_converter(converter),
          m_job(job),
          m_mode(mode),
          m_askFurther(askFurther),
          m_options(options),
          m_useRecycleBin(useRecycleBin) {}

    BatchOutcome run(const std::vector<BatchFile>& files, int64_t progressMaximum) {
        const int cores = std::max(1, QThread::idealThreadCount());
        const size_t width = size_t(std::clamp<int64_t>(m_converter.parallelRuns > 0 ? m_converter.parallelRuns : cores,
                                                        1, std::max<int64_t>(1, files.size())));
        size_t next = 0;
        Places nextPlaces;
        int64_t position = 0;
        for (;;) {
            if (m_converter.mblnEndNow)
                for (Started& s : m_started)
                    if (s.run) s.run->End();
            finishEnded();
            if (m_converter.mblnStopAll) m_starting = false;
            const bool more = m_starting && next < files.size();
            if (!more && m_started.empty()) break;
            if (more) {
                if (nextPlaces.isEmpty()) nextPlaces = PlacesOf(files[next], m_mode, m_options);
                // Files that ended wait for an earlier one to end: at most
                // as many as there are LAMEs at work.
                if (working() < width && m_started.size() < 2 * width && !busyWith(nextPlaces)) {
                    m_job.Yield();
                    // What the yield brought (an end, Stop) comes first.
                    if (finishEnded() || m_converter.mblnStopAll) continue;
                    m_job.ShowProgress(++position, progressMaximum);
                    const BatchFile& file = files[next];
                    m_job.ShowStatus(GetResourceString(TextId::Common::WorkingWith) +
                                     PathForDisplay(JoinPath(file.folder, file.fileName)));
                    m_outcome.processed = true;
                    start(file, std::move(nextPlaces));
                    nextPlaces.clear();
                    ++next;
                    continue;
                }
            }
            // Nothing to do until a LAME ends or the user does something.
            for (Started& s : m_started)
                if (s.run && s.run->Running()) {
                    m_converter.Wait(*s.run);
                    break;
                }
        }
        return m_outcome;
    }

private:
    size_t working() const {
        return size_t(std::count_if(m_started.begin(), m_started.end(),
                                    [](const Started& s) { return s.run && s.run->Running(); }));
    }
    bool busyWith(const Places& places) const {
        for (const Started& s : m_started)
            for (const QByteArray& place : places)
                if (s.places.contains(place)) return true;
        return false;
    }

    void start(const BatchFile& file, Places places) {
        ConversionResult result = ConversionResult::NotStarted;
        std::unique_ptr<LameRun> run;
        try {
            run = m_converter.StartLAME(file.fileName, file.folder, m_mode, m_askFurther, m_options, m_useRecycleBin,
                                        result);
        } catch (...) {
            DisplayErrorMessage();
            result = ConversionResult::NotStarted;
        }
        if (run) {
            m_started.push_back({std::move(run), std::move(places)});
        } else if (result == ConversionResult::NotStarted) {
            // Reported in its place, after the files still at work.
            m_starting = false;
            m_started.push_back({nullptr, {}});
        } else {
            // Refused, kept or failed before LAME: not converted either.
            ++m_outcome.failures;
        }
    }

    // Finishes, in list order, the files whose LAME has ended; true when
    // there was one.
    bool finishEnded() {
        bool any = false;
        while (!m_started.empty() && !(m_started.front().run && m_started.front().run->Running())) {
            const std::unique_ptr<LameRun> run = std::move(m_started.front().run);
            m_started.pop_front();
            any = true;
            ConversionResult result = ConversionResult::NotStarted;
            if (run) {
                try {
                    result = m_converter.FinishLAME(*run);
                } catch (...) {
                    DisplayErrorMessage();
                }
            }
            if (result == ConversionResult::Failed) ++m_outcome.failures;
            if (result == ConversionResult::Stopped) m_converter.mblnStopAll = true;
            if (result == ConversionResult::NotStarted) {
                m_starting = false;
                ++m_outcome.failures;
                ShowLameCouldNotRun(m_mode);
            }
        }
        return any;
    }

    LameConverter& m_converter;
    JobHost& m_job;
    const ConversionMode m_mode;
    const bool m_askFurther;
    const EncoderDecoderOptions& m_options;
    const bool m_useRecycleBin;
    std::deque<Started> m_started;  // in list order
    bool m_starting = true;         // further files may start
    BatchOutcome m_outcome;
};

}  // namespace

BatchOutcome RunConversionBatch(LameConverter& converter, JobHost& job, const std::vector<BatchFile>& files,
                                ConversionMode mode, bool askFurther, const EncoderDecoderOptions& options,
                                bool useRecycleBin, int64_t progressMaximum) {
    return Batch(converter, job, mode, askFurther, options, useRecycleBin).run(files, progressMaximum);
}
