import { ShareDialogSlot } from "../sharing/share-dialog";
import { NewWorkspaceSlot } from "./new-workspace-dialog";
import { workspaceSlots } from "./slots";
import { UserMenuSlot } from "./user-menu";

// The shell hosts the share dialog, the user menu at the sidebar's foot and the switcher's new-workspace dialog.
workspaceSlots.shareDialog = ShareDialogSlot;
workspaceSlots.userMenu = UserMenuSlot;
workspaceSlots.newWorkspaceDialog = NewWorkspaceSlot;
