#include "services/Catalogue.h"
#include "services/Session.h"
#include "support/TestEnvironment.h"

namespace {

// Every test program above framework/ links this, so that each test meets the catalogue and
// Session as a new process would.
const bool registered = [] {
    testing_support::addResetAfterEachTest([] {
        catalogue::reset();
        Session::reset();
    });
    return true;
}();

} // namespace
