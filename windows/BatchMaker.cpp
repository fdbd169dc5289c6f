#include "windows/BatchMaker.h"

CommandLineResult VaVazo::Run(const String& path, Error* error) {
  Error failed(ErrNoBatchMaker, path);
  if (error) *error = failed;
  return CommandLineResult();
}
