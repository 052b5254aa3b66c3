// The main() of test programs whose tests leave entities to the Ticker:
// once the tests have run, the Ticker is asked to quit, and it finishes
// only when every entity has gone (else it stops the process).

#include <gtest/gtest.h>

#include "support/ticker_run.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    if (!ruk_test::QuitTicker())
        status = 1;
    return status;
}
