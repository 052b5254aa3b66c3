// The show's entry in a browser: the native one, plus "--fixed-step",
// which the page passes when its address has "?fixed-step" (the browser
// tests): every game tick then lasts 1/30 s, as in orvanis-capture, so
// frame N shows the moment N / 30 s whatever the machine.
#include <cstring>

#include "application.h"
#include "datadir.h"
#include "orvanis.h"
#include "ticker.h"

int main(int argc, char **argv)
{
    ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");
    for (int i = 1; i < argc; ++i)
        if (!strcmp(argv[i], "--fixed-step"))
            ruk::Ticker::UseFixedStep(1.0f / 30.0f);

    ruk::Application app(1280, 720);
    // The Ticker owns the demo through its autorelease reference.
    new orvanis::Orvanis;
    app.Run();
    return 0;
}
