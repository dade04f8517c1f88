// Velorata's entry: the application object, the two forms, the message loop.
#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>

#include <QGuiApplication>

#include <exception>

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
    // The installed launcher's id: Wayland shells match the window to the
    // launcher and its icon by it (X11 ones by the launcher's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Velorata"));
    try {
        application.Initialize();
        application.SetTitle("Velorata  v1.1");
        application.CreateForm(velorata::Form1);
        application.CreateForm(velorata::Form2);
        application.Run();
    } catch (const std::exception& e) {
        application.ShowException(e.what());
    }
    return 0;
}
