#include "windows/BatchMaker.h"

CmdLineResult VaVazo::Run(const String& path, Error* error) {
  Error failed(ErrNoBatchMaker, path);
  if (error) *error = failed;
  return CmdLineResult();
}
