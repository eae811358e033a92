// The write fuzz target's oracle over its seeds and the parser's corpus: the
// tag library's write of each file keeps the audio the scan finds and every
// frame either size reading reads whole, or leaves the file byte-identical.
// New inputs the fuzzer finds wrong (scripts/fuzz-taglib.sh write) go into
// tests/data/taglib-write-seeds, and are held here from then on.

#include "TagTestKit.h"
#include "taglib/fuzz/WriteOracle.h"

#include <QDir>
#include <QTemporaryDir>

using namespace quillmark;
using namespace tagtest;

TEST(WriteOracle, EverySeedIsWrittenWholeOrLeftAsItWas) {
    QTemporaryDir work;
    const std::string path = work.filePath(QStringLiteral("song.mp3")).toStdString();
    auto tag = NewTag();
    int files = 0;
    for (const char* folder : {SV_TAGLIB_WRITE_SEEDS_DIR, SV_TAGLIB_CORPUS_DIR}) {
        const QDir seeds(QString::fromUtf8(folder));
        for (const QString& name : seeds.entryList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(name.toStdString());
            const Bytes in = ReadFile(seeds.filePath(name).toStdString());
            EXPECT_EQ(fuzz::CheckTagWrite(*tag, path, in), "");
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}
