// Design files on disk for the File menu: written whole as the exports are,
// read whole, and every failure one line naming the file and the reason:
//   "Cannot open '/home/a/old.quembrel': the member 'inputs.q' is missing"
#pragma once

#include <QString>

#include "design/session/session.h"
#include "designer/exports.h"

namespace quembrel::designer {

inline constexpr char kDesignFileSuffix[] = "quembrel";
QString DesignFileFilter();  // "Quembrel designs (*.quembrel)"

WriteFailure SaveDesignFile(const QString& path, const design::SessionRequest& request);
// Reads the design at path into request (its texts in request.separator);
// on a failure request is as it was.
WriteFailure OpenDesignFile(const QString& path, design::SessionRequest& request);

}  // namespace quembrel::designer
