/*
 * Switches off Qt's X shared-memory painting unless the environment already decides it.
 */
#include "platform/display.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void prepareDisplay() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
}

} // namespace platform
