/* The workspace header's notifications: the bell with its unread count and the recent activity panel. */
export { NotificationsButton } from "./notifications-button";
