#pragma once

namespace commonWE {

// Fills the database-server and login settings of Session. Running it again changes nothing.
void doSetSessionVariables();

} // namespace commonWE
