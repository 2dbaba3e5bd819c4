// A window that drags one file when pressed: the other end of a real drag and drop, as a
// file manager would start it. helper_drag_source FILE; it prints "ready" once shown and
// ends when the drag does.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
  explicit DragSource(QString file) : file_(std::move(file)) {
    setWindowTitle("drag source");
    resize(120, 80);
  }

protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(file_)});
    drag->setMimeData(files);
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    std::printf("%s\n", done == Qt::CopyAction ? "dropped" : "refused");
    std::fflush(stdout);
    QCoreApplication::quit();
  }

private:
  QString file_;
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2)
    return 2;
  DragSource source(QString::fromLocal8Bit(argv[1]));
  source.move(1400, 100);
  source.show();
  QTimer::singleShot(200, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  QTimer::singleShot(20000, [] { QCoreApplication::exit(1); }); // never hang a test
  return app.exec();
}
