// Velorata's entry: the application object, the two forms, the message loop.
#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>

#include <exception>

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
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
