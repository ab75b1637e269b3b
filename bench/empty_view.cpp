// The other side of bench_startup: an empty QGraphicsView window of the app's size (a 320 by
// 480 scene shown at twice its size, as the app's display view shows it) that prints
// "first frame" on stdout once it has drawn its first frame, and then runs on.
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cstdio>

namespace {

class EmptyView : public QGraphicsView {
public:
    explicit EmptyView(QGraphicsScene* scene)
        : QGraphicsView(scene) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::black);
        setRenderHint(QPainter::SmoothPixmapTransform);
        setRenderHint(QPainter::TextAntialiasing);
        setTransform(QTransform::fromScale(2, 2));
        resize(640, 960);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QGraphicsView::paintEvent(event);
        if (_reported) return;
        _reported = true;
        std::printf("first frame\n");
        std::fflush(stdout);
    }

private:
    bool _reported = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 320, 480);
    EmptyView view(&scene);
    view.setWindowTitle("Empty view");
    view.show();
    return app.exec();
}
