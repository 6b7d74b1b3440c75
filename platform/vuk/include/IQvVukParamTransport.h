#pragma once

// A section that does not lay out its own controls: the transport gives its
// parameters to the kit, which generates one row per parameter in a section
// of its own (see IQvVukAutomaticUI::AddSection), and hands back each value
// the person commits.
//
// - BuildParameterControls fills the block; the kit calls it when the section
//   is made and again at "DisplayData", then shows the rows' new values.
// - ApplyParameterValues gets a block whose edited values are the one
//   committed edit (name, value); a 3-D vector edit carries
//   CQvVukParamBlock::UnchangedComponent in the components not edited.
// - Command: a request by name (the header buttons' handlers send theirs);
//   the kit itself sends none. Answers null for a name it does not know.
// The kit owns a transport it was given and deletes it with its section.

#include <afx.h>

class IQvVukParamBlock;

class IQvVukParamTransport {
 public:
  virtual ~IQvVukParamTransport() = default;

  virtual CString Caption() = 0;
  virtual void BuildParameterControls(IQvVukParamBlock& block) = 0;
  virtual void ApplyParameterValues(IQvVukParamBlock& block) = 0;
  virtual void* Command(const wchar_t* command, void* data) = 0;
};
