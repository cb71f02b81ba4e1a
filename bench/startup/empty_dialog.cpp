// SPDX-License-Identifier: MIT
// The floor for starting the window: a Qt program that shows an empty dialog.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Floor");
    dialog.show();
    return QApplication::exec();
}
