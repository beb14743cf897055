/* The feedback button of the signed-in screens and its dialog. */
export { FeedbackWidget } from "./feedback-widget";
