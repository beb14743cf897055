/* Sharing a document: people with access, invitations by link, publication and the access history. */
export { ShareDialogSlot } from "./share-dialog";
