#include "segy/load_status.h"

const char* LoadStatusMessage(LoadStatus status) {
  switch (status) {
  case LoadStatus::Loaded:
  case LoadStatus::NoFile:
  case LoadStatus::OpenFailed:
    return nullptr;
  case LoadStatus::HeaderReadFailed:
    return "Binary section header read wrong";
  case LoadStatus::ReadFailed:
    return "The file cannot be read; check that the path names a readable file, "
           "not a folder";
  case LoadStatus::BadFormatCode:
    return "Incorrect data format specification is found, try converting to PC format "
           "first";
  case LoadStatus::BadSampleCount:
    return "Number of samples per trace in the binary section header is zero or "
           "negative";
  case LoadStatus::BadSampleInterval:
    return "Sample interval in the binary section header is zero or negative";
  case LoadStatus::BadTraceNumber:
    return "Trace number is negative; traces are counted from 0";
  case LoadStatus::PastEndOfFile:
    return "Reached end-of-file";
  case LoadStatus::DeadTrace:
    return "This trace is marked dead; try another trace";
  }
  return nullptr;
}
