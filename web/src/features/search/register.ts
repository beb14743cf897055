import { workspaceSlots } from "../workspace/slots";
import { WorkspaceSearchPalette } from "./workspace-search-palette";

// The workspace shell opens its palette through this slot (Ctrl or Cmd + K, and Enter in the sidebar search).
workspaceSlots.searchPalette = WorkspaceSearchPalette;
