#include "launcher/console.hpp"

void launcher_console_attach() {}
