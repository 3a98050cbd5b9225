// Twelve outside runs opening their progress windows one after another while the application holds
// many widgets (20,000 labels in one window, standing in for the main window and an open browser): the
// GUI-thread milliseconds of each window's opening, its placement among the others included. Placing
// must cost the same for the first and the twelfth. Target: each <= 50 ms, the twelfth within 2x the
// first.

#include "BenchSupport.h"
#include "app/ExternalOperationProgressWindowController.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidgets = 20000;
constexpr int kWindows = 12;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QWidget crowded;
    for (int label = 0; label < kWidgets; ++label) new QLabel(QStringLiteral("%1").arg(label), &crowded);
    crowded.show();
    QCoreApplication::processEvents();

    std::vector<std::unique_ptr<ExternalOperationProgressWindowController>> windows;
    std::vector<double> opened;
    for (int window = 0; window < kWindows; ++window) {
        const auto start = BenchSupport::Clock::now();
        windows.push_back(std::make_unique<ExternalOperationProgressWindowController>());
        windows.back()->show(QStringLiteral(u"正在解压文件"), QStringLiteral(u"正在解压 1 个压缩包..."));
        QCoreApplication::processEvents();
        opened.push_back(BenchSupport::millisecondsSince(start));
    }
    std::printf("progress windows opened beside %d widgets, milliseconds each:", kWidgets);
    for (const double ms : opened) std::printf(" %.2f", ms);
    std::printf("\nfirst %.2f ms, twelfth %.2f ms, longest %.2f ms (target: each <= 50 ms, level)\n",
                opened.front(), opened.back(), *std::max_element(opened.begin(), opened.end()));
    return 0;
}
