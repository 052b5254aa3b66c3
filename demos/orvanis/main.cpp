#include "application.h"
#include "datadir.h"
#include "orvanis.h"

int main(int argc, char **argv)
{
    ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");

    ruk::Application app(1280, 720);
    // The Ticker owns the demo through its autorelease reference.
    new orvanis::Orvanis;
    app.Run();
    return 0;
}
