#pragma once

namespace common {

// Installs and opens, once at start-up, the reference databases that Session.applicationName
// selects: each is copied from the resources folder into "VLS Databases" when missing there or
// of another length, then opened read-only into its Session handle. A database that cannot be
// found or opened is reported and the next one is still handled. The first query that finds a
// working copy damaged, later in the run, has it copied again from the shipped file and runs
// once more; a second damage in the same run stays as it is.
void doLinkToDatabases();

} // namespace common
