/*
 * Ends the program through its real windows and checks whether the end goes through or stops at
 * the message box named UnsavedLogQuestion. The checks come straight after the call that starts
 * the end, so the box has to be dealt with inside that call; the timer answerer does this by
 * taking the next move from answers. In init, the file dialog, the error report and the process
 * exit are replaced by callbacks that take from saveNames or write to errors and exitCodes. A test
 * therefore fills its queues first, then ends the program, then compares the records.
 */
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include "app/Evaluation.h"
#include "app/Measurement.h"
#include "app/MeasurementCommands.h"
#include "app/Messprotokoll.h"
#include "platform/ErrorDisplay.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramEnd.h"
#include "ui/EingabeDialog.h"
#include "ui/Fenster.h"
#include "ui/Grundfenster.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

// Every way the user ends the program, with and without unsaved rows in the log, and each
// answer to the question that unsaved rows bring, given by real clicks and keys on it.
class UnsavedLogQuestionTest : public QObject {
    Q_OBJECT

  public:
    enum class WayOut { Menu, CtrlC, Frame, EingabeEsc };
    // DeletedAfterSave is a log that was written with two rows and then lost one, so it no longer
    // matches its file and counts as unsaved again.
    enum class LogState { Empty, Unsaved, Saved, DeletedAfterSave };
    // What the user does on the question; Escape is the key, the others clicks on buttons.
    enum class Answer { Save, EndWithoutSaving, Cancel, Escape };
    // Q_ENUM also makes the enums known as meta types, which addColumn and QFETCH need to carry
    // them in the data table.
    Q_ENUM(WayOut)
    Q_ENUM(LogState)
    Q_ENUM(Answer)

  private:
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<TGrundfenster> window;
    std::vector<std::string> errors;
    // A list rather than a single value, so that a second exit shows as an extra entry.
    std::vector<int> exitCodes;
    bool endStepRan = false;
    std::deque<Answer> answers;
    // One entry for each file dialog that opens; nullopt stands for a dialog the user cancels.
    std::deque<std::optional<std::string>> saveNames;
    QStringList questions;
    QTimer answerer;

    static measure::MeasuredLine rowAt(double column) {
        measure::MeasuredLine row;
        row.name = "Fe I 630.1501";
        row.east.centreColumn = column;
        row.west.centreColumn = column + 17.0;
        row.speedKmPerS = 2.0;
        row.speedSigmaKmPerS = 0.05;
        return row;
    }

    // Answers the question, once it is open, with the next of `answers`.
    void answerOpenQuestion() {
        // The timer also ticks while no box or some other modal window is open. Such a tick must
        // leave without using up an answer.
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (question == nullptr || !question->isVisible() ||
            question->objectName() != QStringLiteral("UnsavedLogQuestion") || answers.empty()) {
            return;
        }
        questions << question->text();
        const Answer answer = answers.front();
        // Taken off the queue before the key or click, so that a tick arriving while that is
        // handled cannot give the same answer twice.
        answers.pop_front();
        if (answer == Answer::Escape) {
            QTest::keyClick(question, Qt::Key_Escape);
            return;
        }
        const QString text = answer == Answer::Save ? QStringLiteral("Speichern\u2026")
                             : answer == Answer::EndWithoutSaving
                                 ? QStringLiteral("Beenden ohne Speichern")
                                 : QStringLiteral("Abbrechen");
        // The button is found by its exact visible text, so a changed label, even three dots in
        // place of the single ellipsis character, ends in the failure below.
        for (QAbstractButton* button : question->buttons()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + text));
    }

    void saveLog(const std::string& name) {
        // The name has to be queued before the click, because the click opens the file dialog,
        // whose callback takes the name at once.
        saveNames.push_back(folder->file(name));
        QTest::mouseClick(Messung->protokoll().Speichern, Qt::LeftButton);
        QVERIFY(!MeasuredLines.unsaved());
    }

    // Rows go straight into MeasuredLines, so the table learns of them only through refresh, and
    // selectRow needs them there. Two rows are added; after DeletedAfterSave one is left.
    void bringLogInto(LogState state) {
        if (state == LogState::Empty) {
            return;
        }
        MeasuredLines.add(rowAt(100.0));
        MeasuredLines.add(rowAt(300.0));
        Messung->protokoll().refresh();
        if (state == LogState::Unsaved) {
            return;
        }
        // A different name from the one used at the end, so that the existence of am-ende.csv can
        // only come from a save made while leaving.
        saveLog("vorher.csv");
        if (state == LogState::DeletedAfterSave) {
            Messung->protokoll().Tabelle->selectRow(0);
            QTest::mouseClick(Messung->protokoll().ZeileLoeschen, Qt::LeftButton);
            QCOMPARE(MeasuredLines.rows().size(), 1U);
        }
    }

    void leaveBy(WayOut way) {
        switch (way) {
        case WayOut::Menu:
            window->EndeItem->trigger();
            break;
        case WayOut::CtrlC:
            QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
            break;
        case WayOut::Frame:
            window->close();
            break;
        case WayOut::EingabeEsc:
            EingabeDialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(EingabeDialog));
            QTest::mouseClick(EingabeDialog->EscBtn, Qt::LeftButton);
            break;
        }
    }

    // The frame's close hands the end to the message loop, which runs the end steps once the
    // last window has gone; the other ways end the program themselves.
    bool ended(WayOut way) const {
        if (way == WayOut::Frame) {
            return !window->isVisible();
        }
        // Exactly one exit with code 0 counts: {0, 0} or {1} fails. The exit callback only records
        // the code, so the test lives on to check it.
        return exitCodes == std::vector<int>{0} && endStepRan;
    }

    // A file that cannot be opened gives an empty string, so a search in it finds nothing.
    static std::string contentsOf(const std::string& fileName) {
        std::ifstream file(fileName, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

  private Q_SLOTS:
    // Qt Test runs this before every data row on the same object, so the records of the row before
    // must be cleared here.
    void init() {
        folder = std::make_unique<ScratchFolder>();
        errors.clear();
        exitCodes.clear();
        endStepRan = false;
        answers.clear();
        saveNames.clear();
        questions.clear();
        platform::setErrorSink([this](const std::string& message) { errors.push_back(message); });
        platform::setProgramExit([this](int code) { exitCodes.push_back(code); });
        platform::registerEndStep([this] { endStepRan = true; });
        platform::setFileDialogAnswerer(
            [this](const platform::FileDialogRequest&) -> std::optional<std::string> {
                if (saveNames.empty()) {
                    return std::nullopt;
                }
                const auto name = saveNames.front();
                saveNames.pop_front();
                return name;
            });
        // The timer outlives the single row while init runs for each one. Without UniqueConnection
        // the connections would add up and one tick would call the function several times.
        connect(&answerer, &QTimer::timeout, this, &UnsavedLogQuestionTest::answerOpenQuestion,
                Qt::UniqueConnection);
        // An interval of 0 fires whenever the running event loop has nothing else to do, and this
        // includes the nested loop of a modal box.
        answerer.start(0);

        ResetEvaluation();
        MeasuredLines.clear();
        window = openTestWindow("/opt/kurs/spektrum");
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Both objects are built on the window, so it has to exist first.
        EingabeDialog = new TEingabeDialog(window.get());
        Messung = new TMessung(*window);
    }

    void cleanup() {
        // Stopped first, so that no tick reaches a window that is being taken down.
        answerer.stop();
        window.reset();
        EingabeDialog = nullptr;
        Messung = nullptr;
        Grundfenster = nullptr;
        platform::runEndSteps();
        // The callbacks capture this test object; empty functions take them out again.
        platform::setProgramExit({});
        platform::setErrorSink({});
        platform::setFileDialogAnswerer({});
        folder.reset();
        ResetEvaluation();
        MeasuredLines.clear();
    }

    // Crosses 4 ways, 4 states and 4 answers into 64 rows, named for example "Strg+C, saved rows,
    // Escape".
    void eachWayOutAsksOnlyForUnsavedRows_data() {
        QTest::addColumn<WayOut>("way");
        QTest::addColumn<LogState>("state");
        QTest::addColumn<Answer>("answer");
        const std::pair<WayOut, const char*> ways[] = {{WayOut::Menu, "Ende"},
                                                       {WayOut::CtrlC, "Strg+C"},
                                                       {WayOut::Frame, "frame"},
                                                       {WayOut::EingabeEsc, "input dialog Esc"}};
        const std::pair<LogState, const char*> states[] = {
            {LogState::Empty, "no rows"},
            {LogState::Unsaved, "unsaved rows"},
            {LogState::Saved, "saved rows"},
            {LogState::DeletedAfterSave, "a row deleted after saving"}};
        const std::pair<Answer, const char*> choices[] = {
            {Answer::Save, "Speichern"},
            {Answer::EndWithoutSaving, "Beenden ohne Speichern"},
            {Answer::Cancel, "Abbrechen"},
            {Answer::Escape, "Escape"}};
        for (const auto& [way, wayName] : ways) {
            for (const auto& [state, stateName] : states) {
                for (const auto& [answer, answerName] : choices) {
                    QTest::addRow("%s, %s, %s", wayName, stateName, answerName)
                        << way << state << answer;
                }
            }
        }
    }

    void eachWayOutAsksOnlyForUnsavedRows() {
        QFETCH(WayOut, way);
        QFETCH(LogState, state);
        QFETCH(Answer, answer);
        bringLogInto(state);
        const std::size_t rows = MeasuredLines.rows().size();
        const bool asks = state == LogState::Unsaved || state == LogState::DeletedAfterSave;
        // Queued even where no question is due: if one came up by mistake, it would be answered
        // and recorded, and the check for an empty list would fail.
        answers.push_back(answer);
        const std::string savedAtEnd = folder->file("am-ende.csv");
        if (answer == Answer::Save) {
            saveNames.push_back(savedAtEnd);
        }

        leaveBy(way);

        QVERIFY(errors.empty());
        if (!asks) {
            QVERIFY(questions.isEmpty());
            QVERIFY(ended(way));
            // Holds for the answer Save too, since its queued name is not used when nothing is
            // asked.
            QVERIFY(!std::filesystem::exists(savedAtEnd));
            return;
        }
        // Comparing the whole list also proves that the question came only once, so a successful
        // save goes on to the end without asking again.
        QCOMPARE(questions, QStringList{QStringLiteral(
                                "Das Messprotokoll enth\u00E4lt Messungen, die nicht gespeichert "
                                "sind.")});
        QCOMPARE(MeasuredLines.rows().size(), rows);
        switch (answer) {
        case Answer::Save:
            QVERIFY(ended(way));
            QVERIFY(contentsOf(savedAtEnd).find("Fe I 630.1501") != std::string::npos);
            QVERIFY(!MeasuredLines.unsaved());
            break;
        case Answer::EndWithoutSaving:
            QVERIFY(ended(way));
            QVERIFY(!std::filesystem::exists(savedAtEnd));
            break;
        // Both must leave everything as it was: no exit, the window still open, the rows still
        // unsaved and still in the table.
        case Answer::Cancel:
        case Answer::Escape:
            QVERIFY(exitCodes.empty());
            QVERIFY(!endStepRan);
            QVERIFY(window->isVisible());
            QVERIFY(MeasuredLines.unsaved());
            QCOMPARE(Messung->protokoll().Tabelle->rowCount(), static_cast<int>(rows));
            break;
        }
    }

    // The first Save takes nullopt, a cancelled dialog, which reports no error. The second takes a
    // path in a folder that does not exist, so writing fails with one error. The third answer ends
    // the program, which makes three questions and one error.
    void aCancelledOrFailedSaveReturnsToTheQuestion() {
        bringLogInto(LogState::Unsaved);
        answers = {Answer::Save, Answer::Save, Answer::EndWithoutSaving};
        saveNames = {std::nullopt, folder->file("fehlt/messprotokoll.csv")};

        leaveBy(WayOut::Menu);

        QCOMPARE(questions.size(), 3);
        QCOMPARE(errors.size(), 1U);
        QVERIFY(ended(WayOut::Menu));
        QVERIFY(!std::filesystem::exists(folder->file("fehlt")));
    }

    void anEndFromOutsideNeverAsks() {
        bringLogInto(LogState::Unsaved);
        // If the question did come, this answer would keep the program running and the checks
        // below would fail.
        answers.push_back(Answer::Cancel);

        window->EndAtOnce();

        QVERIFY(questions.isEmpty());
        // Menu is passed for its criterion, one exit with code 0 and the end step run, not because
        // the menu was used.
        QVERIFY(ended(WayOut::Menu));
        QVERIFY(!window->isVisible());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(UnsavedLogQuestionTest)
#include "UnsavedLogQuestionTest.moc"
