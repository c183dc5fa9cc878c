#include "platform/StandardDescriptors.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

struct ClosedDescriptors {
    const char* name;
    std::set<int> closed;
};

void PrintTo(const ClosedDescriptors& descriptors, std::ostream* out) {
    *out << descriptors.name;
}

// What the child process found, one bit each.
constexpr int kFileTookAStandardNumber = 1;
constexpr int kWriteToAClosedStreamWorked = 2;
constexpr int kAnOpenStreamWasReplaced = 4;

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Run in a child process of its own, which closes the descriptors, as a program started so.
int childFindings(const std::set<int>& closed, const std::string& fileName) {
    struct stat before[3] = {};
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        ::fstat(descriptor, &before[descriptor]);
    }
    for (const int descriptor : closed) {
        ::close(descriptor);
    }
    platform::occupyClosedStandardDescriptors();
    int findings = 0;
    if (::open(fileName.c_str(), O_RDWR) <= STDERR_FILENO) {
        findings |= kFileTookAStandardNumber;
    }
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (closed.contains(descriptor)) {
            if (::write(descriptor, "x", 1) == 1) {
                findings |= kWriteToAClosedStreamWorked;
            }
            continue;
        }
        struct stat after {};
        if (::fstat(descriptor, &after) != 0 || !sameFile(before[descriptor], after)) {
            findings |= kAnOpenStreamWasReplaced;
        }
    }
    return findings;
}

class StandardDescriptors : public testing::TestWithParam<ClosedDescriptors> {};

// A file opened later never takes the number of a closed standard stream (what is written to
// that stream would go into it), a write to a closed output still fails (so that it is
// reported), and the streams that are open stay as they are.
TEST_P(StandardDescriptors, ClosedOnesAreTakenOpenOnesKept) {
    const ScratchFolder folder;
    const std::string fileName = folder.file("protokoll.txt");
    writeFile(fileName, "");

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::_exit(childFindings(GetParam().closed, fileName));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int findings = WEXITSTATUS(status);
    EXPECT_FALSE(findings & kFileTookAStandardNumber);
    EXPECT_FALSE(findings & kWriteToAClosedStreamWorked);
    EXPECT_FALSE(findings & kAnOpenStreamWasReplaced);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardDescriptors,
    testing::Values(ClosedDescriptors{"NoneClosed", {}}, ClosedDescriptors{"Input", {0}},
                    ClosedDescriptors{"Output", {1}}, ClosedDescriptors{"ErrorOutput", {2}},
                    ClosedDescriptors{"OutputAndErrorOutput", {1, 2}},
                    ClosedDescriptors{"AllThree", {0, 1, 2}}),
    [](const testing::TestParamInfo<ClosedDescriptors>& info) { return info.param.name; });

} // namespace
