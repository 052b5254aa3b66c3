#include "application.h"
#include "datadir.h"

int main(int argc, char **argv)
{
    ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");

    ruk::Application app(1280, 720);
    // The demo entity is created here; the Ticker owns it.
    app.Run();
    return 0;
}
