#include <QApplication>

#include "ui/cselfextractor.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int result = 0;
    {
        cselfextractor window;
        window.show();
        result = QApplication::exec();
    }
    return result;
}
