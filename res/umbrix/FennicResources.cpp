/*
 * Runs Q_INIT_RESOURCE from a helper at global scope, since the macro does not work inside a
 * namespace.
 */
#include "res/umbrix/FennicResources.h"

#include <QtGlobal>

static void initUmbrix()
{
    Q_INIT_RESOURCE(umbrix);
}

void fennicInitResources()
{
    initUmbrix();
}
