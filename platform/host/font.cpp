#include "pmhost.h"
#include "text/text.h"

namespace pm::host {

bool StartText(std::string* error) { return text::Init(error); }

}  // namespace pm::host
