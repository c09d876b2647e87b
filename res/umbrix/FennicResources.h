#pragma once

// Registers the compiled-in pictures, style sheet and translations (":/res/umbrix/").
void fennicInitResources();
