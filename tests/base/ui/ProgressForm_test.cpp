#include "base/ui/ProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

#include "base/Progress.h"

using pd::base::CancelFlag;

class ProgressFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { CancelFlag().store(false); }

  void runnerKeepsUiStepsOnTheGuiThread_data() {
    QTest::addColumn<bool>("workResult");
    QTest::newRow("work succeeds") << true;
    QTest::newRow("work fails") << false;
  }

  void runnerKeepsUiStepsOnTheGuiThread() {
    QFETCH(bool, workResult);
    TfrmProgress form;
    QThread* const gui = QThread::currentThread();
    QThread* prepareThread = nullptr;
    QThread* finishThread = nullptr;
    std::atomic<QThread*> workThread{nullptr};
    bool shownWhilePreparing = false;

    pd::base::Job job;
    job.prepare = [&] {
      prepareThread = QThread::currentThread();
      shownWhilePreparing = form.isVisible() && form.isModal();
    };
    job.work = [&] {
      workThread = QThread::currentThread();
      form.SetMaximum(40);
      for (int i = 0; i <= 40; ++i) form.SetPosition(i);
      return workResult;
    };
    job.finish = [&] { finishThread = QThread::currentThread(); };

    QCOMPARE(pd::ui::RunModal(nullptr, job, &form), workResult);
    QCOMPARE(prepareThread, gui);
    QCOMPARE(finishThread, gui);
    QVERIFY(workThread.load() != nullptr);
    QVERIFY(workThread.load() != gui);
    QVERIFY(shownWhilePreparing);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Position(), std::int64_t{40});
  }

  void cancelStopsTheWork() {
    TfrmProgress form;
    auto* btnCancel = form.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    QVERIFY(btnCancel);
    QCOMPARE(btnCancel->text(), QString::fromUtf8("取消"));
    bool handlerCalled = false;
    form.SetCancelHandler([&] { handlerCalled = true; });
    QSignalSpy cancelled(&form, &TfrmProgress::cancelled);

    std::atomic<bool> working{false};
    std::atomic<bool> sawCancel{false};
    bool finished = false;
    // Presses "取消" once the work is under way, as a user would.
    QTimer user;
    user.setInterval(10);
    connect(&user, &QTimer::timeout, &form, [&] {
      if (!working || !btnCancel->isVisible()) return;
      user.stop();
      QTest::mouseClick(btnCancel, Qt::LeftButton);
    });
    user.start();

    pd::base::Job job;
    job.work = [&] {
      form.SetMaximum(100);
      form.SetPosition(0);  // a job clears the flag when it starts
      working = true;
      // A fail-safe bound, not a timing check: a broken cancel ends here.
      for (int i = 0; i < 60000 && !CancelFlag(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawCancel = CancelFlag().load();
      return !sawCancel;
    };
    job.finish = [&] { finished = true; };

    QVERIFY(!pd::ui::RunModal(nullptr, job, &form));
    QVERIFY(sawCancel);
    QVERIFY(finished);
    QVERIFY(handlerCalled);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!form.isVisible());
  }

  void positionZeroClearsTheCancelFlag() {
    TfrmProgress form;
    form.SetMaximum(10);
    CancelFlag().store(true);
    form.SetPosition(5);
    QVERIFY(CancelFlag());
    form.SetPosition(0);
    QVERIFY(!CancelFlag());
  }

  void showStepOnlyWhileShowing() {
    TfrmProgress form;
    auto* lblInfo = form.findChild<QLabel*>(QStringLiteral("lblInfo"));
    QVERIFY(lblInfo);
    QCOMPARE(form.windowTitle(), QString::fromUtf8("进度条"));
    QCOMPARE(lblInfo->text(), QString::fromUtf8("请稍候..."));

    form.ShowStep("过滤");
    QCOMPARE(lblInfo->text(), QString::fromUtf8("请稍候..."));

    form.show();
    form.ShowStep("过滤");
    QCOMPARE(lblInfo->text(), QString::fromUtf8("正在过滤，请稍等..."));

    std::thread worker([&form] { form.ShowStep("读取投注结果"); });
    worker.join();
    QTRY_COMPARE(lblInfo->text(), QString::fromUtf8("正在读取投注结果，请稍等..."));
  }

  void workerReportsReachTheBar_data() {
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("position");
    QTest::newRow("small") << qint64{1000} << qint64{250};
    QTest::newRow("all bets") << qint64{4782969} << qint64{4782969};
    QTest::newRow("beyond int") << qint64{5'000'000'000} << qint64{2'500'000'000};
    QTest::newRow("past the end") << qint64{100} << qint64{130};
  }

  void workerReportsReachTheBar() {
    QFETCH(qint64, maximum);
    QFETCH(qint64, position);
    TfrmProgress form;
    auto* pb = form.findChild<QProgressBar*>(QStringLiteral("pb"));
    QVERIFY(pb);
    std::thread worker([&] {
      form.SetMaximum(maximum);
      for (qint64 step = 0; step <= position; step += position / 64 + 1) form.SetPosition(step);
      form.SetPosition(position);
    });
    worker.join();
    QCOMPARE(form.Position(), position);
    QCOMPARE(form.Maximum(), maximum);
    // The bar shows the same share, whatever unit it counts in.
    const double expected = double(std::min(position, maximum)) / double(maximum);
    QTRY_VERIFY(pb->maximum() > 0 &&
                qAbs(double(pb->value()) / pb->maximum() - expected) < 1e-6);
    // SetMaximum brings a hidden form up.
    QTRY_VERIFY(form.isVisible());
  }

  void hideAtEndHidesTheForm() {
    TfrmProgress form;
    form.SetHideAtEnd(true);
    form.SetMaximum(10);
    QVERIFY(form.isVisible());
    form.SetPosition(9);
    QVERIFY(form.isVisible());
    form.SetPosition(10);
    QVERIFY(!form.isVisible());
  }
};

QTEST_MAIN(ProgressFormTest)
#include "ProgressForm_test.moc"
