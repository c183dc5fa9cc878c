#include "app/CommandLineEvaluation.h"

#include "SampleData.h"
#include "formats/ImageFormat.h"
#include "measure/WorkerThreads.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

// The east limb's fits are handed to the reading threads' next run. When the west image cannot
// be read, no run takes them, and they must not be left for a later read of the same process,
// which would fit a profile that is gone.
TEST(CommandLineEvaluationInProcess, LeavesNoWorkBehindWhenTheWestImageIsMissing) {
    const ScratchFolder folder;
    sample::writeSampleData(folder.path());
    const TemporaryFile out(std::tmpfile());
    const TemporaryFile err(std::tmpfile());
    ASSERT_TRUE(out && err);

    EXPECT_EQ(RunCommandLineEvaluation({folder.file("randlin1.pic"), folder.file("fehlt.pic")},
                                       out.get(), err.get(), formats::OpenPicImage),
              kBadInputExitCode);
    EXPECT_FALSE(measure::WorkerThreads::shared().takeBackAlongside());
}

} // namespace
