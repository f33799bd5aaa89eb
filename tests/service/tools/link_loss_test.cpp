// A lost link as the engineer meets it in a window: the first socket error and
// the failure of the operation that met it, and no box of the reopens between.
#include "tests/support/editor_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

#include "link/requests.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6FileDownUp.h"
#include "tests/support/short_timings.h"

namespace {

using Fault = AnalyserPeer::Fault;

bool startsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

class LinkLoss : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        frmSelCon->AccessMode = Access::Service;
        showOrFocusForm(frmFileDownUp);
        frmFileDownUp->Edit3->setText(dir.filePath(QStringLiteral("analyser.set")));
        clearSent();
    }

    void TearDown() override
    {
        frmSelCon->Timer1->stop();
        EditorTest::TearDown();
    }

    std::vector<std::string> download()
    {
        sink.clear();
        frmFileDownUp->ButtonDnldSettings->click();
        return texts();
    }

    ShortLinkTimings timings;
    QTemporaryDir dir;
};

TEST_F(LinkLoss, ShowsTheFirstSocketErrorAndTheFailureOfTheDownloadThatMetIt)
{
    // The analyser goes away half way through the whole-set read and stays away.
    peer->setFault(CMD_GET_GUARD, Fault::Vanish);
    peer->setFaultMs(60000);
    const std::vector<std::string> boxes = download();
    ASSERT_LE(boxes.size(), 2u) << testing::PrintToString(boxes);
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("\nTrying to reconnect..."), std::string::npos) << boxes[0];
    EXPECT_TRUE(startsWith(boxes[1], "Error reading instrument!")) << boxes[1];

    // The same loss: the next download's reopen fails without a box of its
    // own; only that download's failure shows.
    EXPECT_EQ(download().size(), 1u) << testing::PrintToString(texts());

    // Back: the download goes through, and a new loss shows its error again.
    peer->clearFaults();
    peer->link().comeBack();
    EXPECT_EQ(download(), std::vector<std::string>{"Settings saved to file"});
    peer->setFault(CMD_GET_GUARD, Fault::Vanish);
    const std::vector<std::string> again = download();
    ASSERT_EQ(again.size(), 2u) << testing::PrintToString(again);
    EXPECT_NE(again[0].find("\nTrying to reconnect..."), std::string::npos) << again[0];
}

}  // namespace
